// Box types and sound types, translated to the platform's terms.
#include "BoxTypes.h"

#include <string>

// Turns the numeric types of boxes and beeps into platform values, and a box's result back into a
// number. A box type is read as two four-bit fields, so 0x31 gives OkCancel with the Warning icon.
// Unknown box types throw, while unknown sounds fall back to Alert.
ui::BoxStyle BoxStyleOf(unsigned type) {
  ui::BoxStyle style;
  switch (type & 0xF) {
    case kBoxOk: style.buttons = ui::BoxButtons::Ok; break;
    case kBoxOkCancel: style.buttons = ui::BoxButtons::OkCancel; break;
    case kBoxYesNoCancel: style.buttons = ui::BoxButtons::YesNoCancel; break;
    case kBoxYesNo: style.buttons = ui::BoxButtons::YesNo; break;
    default: throw Exception("Unsupported message box type " + std::to_string(type));
  }
  switch (type & 0xF0) {
    case 0: style.icon = ui::BoxIcon::None; break;
    case kBoxIconError: style.icon = ui::BoxIcon::Error; break;
    case kBoxIconQuestion: style.icon = ui::BoxIcon::Question; break;
    case kBoxIconWarning: style.icon = ui::BoxIcon::Warning; break;
    case kBoxIconInformation: style.icon = ui::BoxIcon::Information; break;
    default: throw Exception("Unsupported message box type " + std::to_string(type));
  }
  // Both switches mask the type, so 0x110 would pass them as an Ok box with the Error icon; higher
  // bits are refused here.
  if (type & ~0xFFu) throw Exception("Unsupported message box type " + std::to_string(type));
  return style;
}

int BoxResultCode(ui::BoxResult result) {
  switch (result) {
    case ui::BoxResult::Ok: return kBoxResultOk;
    case ui::BoxResult::Cancel: return kBoxResultCancel;
    case ui::BoxResult::Yes: return kBoxResultYes;
    case ui::BoxResult::No: return kBoxResultNo;
  }
  // Reached only by a value outside the four enumerators; 0 matches no button's code.
  return 0;
}

// The whole number is compared, unmasked: 0x10 is Error, but 0x11 is Alert.
ui::Sound SoundOf(unsigned type) {
  switch (type) {
    case kBoxIconError: return ui::Sound::Error;
    case kBoxIconQuestion: return ui::Sound::Question;
    case kBoxIconWarning: return ui::Sound::Warning;
    case kBoxIconInformation: return ui::Sound::Information;
    default: return ui::Sound::Alert;
  }
}
