// Functions of this folder that are called already but not built yet.
#include "renderer/tr_surface/models.h"

void Tess_SurfaceMDV(const Surface*) {}

void Tess_SurfaceMD5(const Surface*) {}

void Tess_SurfaceIQM(const Surface*) {}

void Tess_SurfaceVBOMD5Mesh(const Surface*) {}

void Tess_SurfaceVBOMDVMesh(const Surface*) {}
