// The table of models.
#include "renderer/tr_model/registry.h"

#include "core/log/log.h"
#include "renderer/tr_init/globals.h"
#include "renderer/tr_main/tr.h"
#include "renderer/tr_model/model.h"

void R_InitModels()
{
    tr.models.clear();
    R_AllocModel();
}

model_t* R_AllocModel()
{
    if (tr.models.size() == MAX_MODELS) {
        return nullptr;
    }
    model_t* model = R_HunkRecord<model_t>();
    model->index = static_cast<int>(tr.models.size());
    tr.models.push_back(model);
    return model;
}

model_t* R_GetModelByHandle(int handle)
{
    if (handle < 0 || handle >= std::ssize(tr.models)) {
        Log::Warn("R_GetModelByHandle: index=%d out of range", handle);
        return tr.models[0];
    }
    return tr.models[handle];
}
