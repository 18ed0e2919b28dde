#include "control_head.h"

#include "dictionaries.h"
#include "record_files.h"

namespace blasm {

void readControlHead(BlasmRun& run) {
  // Phase 1: the quote character.
  run.quote = attrlist::readQuoteCharacter();
  // Phase 2: record 1 with the mode word, then the marker file.
  attrlist::openFirstControlFile();
  attrlist::FileName markerFile;
  attrlist::readMarkerFileNameAndMode(markerFile, run.modeWord);
  attrlist::MarkerFileValues marker;
  attrlist::readMarkerFile(markerFile, marker);
  run.endMarker = marker.endMarker;
  run.secondCode = marker.secondCode;
  run.modelTime = marker.modelTime;
  run.unitsFactor = marker.unitsFactor;
  run.printInterval = marker.printInterval;
  // Phases 3 and 4: the value-synonym dictionary, then the special characters and the
  // name-synonym dictionary.
  attrlist::loadValueSynonyms(attrlist::DictionaryProgram::kBlasm, run.quote, run.endMarker);
  attrlist::loadNameSynonyms(attrlist::DictionaryProgram::kBlasm, run.quote, run.endMarker);
}

}  // namespace blasm
