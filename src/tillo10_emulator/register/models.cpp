/*
 * Holds the fixed table of emulated register models and finds a model by its code through a linear
 * search over that table.
 */
#include "register/models.h"

namespace tillo10 {

const std::vector<ModelInfo>& emulatedModels() {
    // A function-local static is built once, on the first call, so the pointers that findModel
    // returns stay valid for the rest of the program.
    static const std::vector<ModelInfo> models = {
        {57, QStringLiteral("Тилло 10Ф"), 32, 384, QStringLiteral("5.8.18")},
        {61, QStringLiteral("Тилло 30Ф"), 48, 576, QStringLiteral("5.8.18")},
        {69, QStringLiteral("Тилло 55Ф"), 64, 832, QStringLiteral("5.9.2")},
    };
    return models;
}

const ModelInfo* findModel(int code) {
    for (const ModelInfo& model : emulatedModels())
        if (model.code == code)
            return &model;
    return nullptr;
}

} // namespace tillo10
