// Pictures of the screen: a capture of a root rectangle through XGetImage
// (into the shared Picture of common/Picture.h), PNG files, and the texts in
// it read by tesseract.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Desktop.h"
#include "common/Picture.h"

namespace e2e {

// The screen's contents in r (clipped to the screen), windows included.
Picture Capture(Desktop& d, const Rect& r);

// Writes p as a PNG file; false when it could not.
bool SavePng(const Picture& p, const std::string& path);

// The folder where OCR keeps its scaled pictures (for a person to look at).
void SetOcrFolder(const std::string& folder);

// The text tesseract reads in p, scaled 4x, in Russian and English.
// psm: tesseract's page segmentation mode (6 a block, 7 one line, 11 sparse).
std::string ReadText(const Picture& p, int psm, const std::string& label);

// The words tesseract finds in p (sparse text), each with its place in root
// coordinates.
struct Word {
  std::string text;
  Rect where;
};
std::vector<Word> ReadWords(const Picture& p, const std::string& label);

// For comparing OCR with the text meant: typographic quotes as ', a double
// quote as two single ones, letters alike in the Cyrillic and Latin
// alphabets as the Latin one, and all white space dropped.
std::string Normalized(const std::string& utf8);

}  // namespace e2e
