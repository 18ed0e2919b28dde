/*
 * Turns a parameter file's words into parallel vectors of start values, lower bounds, upper bounds
 * and optional names, stopping at the first record that fails. readParameterRecords records where
 * it stopped in badRecord and overlong, and badRecordCause turns only those two fields into the
 * user's message.
 */
#include "parameter_file.h"

#include "option_numbers.h"

namespace gafit {

ParameterRecords readParameterRecords(std::istream& in, bool named) {
  ParameterRecords records;
  const size_t width = named ? 4 : 3;
  std::vector<std::string> fields(width);
  for (int number = 1;; ++number) {
    for (size_t f = 0; f < width; ++f) {
      if (!readToken(in, fields[f])) return records;  // An incomplete last record is dropped.
      // The length is checked before any number is read, so an overlong word is reported as too
      // long and not as a value that reads as no number.
      if (fields[f].size() > kLongestToken) {
        records.badRecord = number;  // No name or number is that long: not a parameter file.
        records.overlong = named && f == 0 ? ParameterRecords::Overlong::kName
                                           : ParameterRecords::Overlong::kValue;
        return records;
      }
    }
    // When named, the three numbers sit in fields 1 to 3 after the name, otherwise in fields 0 to
    // 2.
    const size_t first = named ? 1 : 0;
    double values[3];
    for (size_t k = 0; k < 3; ++k) {
      if (!wholeFiniteReal(fields[first + k], &values[k])) {
        records.badRecord = number;
        return records;
      }
    }
    // Nothing is pushed until all three numbers pass, so the vectors stay the same length and a
    // bad record adds nothing.
    if (named) records.names.push_back(fields[0]);
    records.initialValues.push_back(values[0]);
    records.lowerBounds.push_back(values[1]);
    records.upperBounds.push_back(values[2]);
  }
}

std::string badRecordCause(const ParameterRecords& records) {
  const std::string record = std::to_string(records.badRecord);
  const std::string longer = " is longer than " + std::to_string(kLongestToken) + " characters";
  // kNone breaks out to the general message below.
  switch (records.overlong) {
    case ParameterRecords::Overlong::kName:
      return "the name in record " + record + longer;
    case ParameterRecords::Overlong::kValue:
      return "a value in record " + record + longer;
    case ParameterRecords::Overlong::kNone:
      break;
  }
  return "bad value in record " + record;
}

}  // namespace gafit
