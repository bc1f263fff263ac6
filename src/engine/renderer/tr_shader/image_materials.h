// The stages of a material that consists of nothing but an image.
#pragma once

struct image_t;
struct MaterialDraft;

// Fills the first stages as the material's type needs them to show the image.
void AddImageStages(MaterialDraft& draft, image_t* image);

// Does so with the image that an "implicit" keyword names, or else the one of the material's own name. False when
// there is no such image.
bool AddImplicitStages(MaterialDraft& draft);
