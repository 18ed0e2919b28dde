// The translator's unit numbers. They appear in the layer's diagnostics, so users see them and
// they must stay as they are.
#ifndef BLASM_UNITS_H_
#define BLASM_UNITS_H_

namespace blasm {

/// "APOSTROF.TXT", then "FILE_N1_.MOD" (open through the last control record).
constexpr int kControlUnit = 2;
/// Listing files, the block's map copy.
constexpr int kListingUnit = 3;
/// Block-type library and block template.
constexpr int kLibraryUnit = 9;
/// Marker file, dictionaries and the block list.
constexpr int kListUnit = 10;
/// The gene map file being read.
constexpr int kMapUnit = 11;
/// The model template file being read.
constexpr int kTemplateUnit = 12;
/// Model text file.
constexpr int kModelTextUnit = 18;
/// Gene list file.
constexpr int kGeneListUnit = 19;
/// The block's template copy.
constexpr int kTemplateCopyUnit = 111;
/// Debug lines of numbered blocks, never opened: written to the layer's file "unit.112".
constexpr int kDebugUnit = 112;

}  // namespace blasm

#endif  // BLASM_UNITS_H_
