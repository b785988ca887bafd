// The register models the emulator can play: what each one reports about itself.
#pragma once

#include <QString>

#include <vector>

namespace tillo10 {

struct ModelInfo {
    int code;             // model code, as the register reports it
    QString name;         // model name
    int lineLengthChars;  // receipt line width in characters of the standard font
    int lineLengthPixels; // receipt line width in dots
    QString firmware;     // firmware version text
};

constexpr int DefaultModelCode = 57;

const std::vector<ModelInfo>& emulatedModels();
const ModelInfo* findModel(int code); // null for a code no emulated model has

} // namespace tillo10
