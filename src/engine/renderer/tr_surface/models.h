// The functions of rb_surfaceTable that append the surfaces of models.
#pragma once

struct Surface;

void Tess_SurfaceMDV(const Surface* surface);
void Tess_SurfaceMD5(const Surface* surface);
void Tess_SurfaceIQM(const Surface* surface);
void Tess_SurfaceVBOMD5Mesh(const Surface* surface);
void Tess_SurfaceVBOMDVMesh(const Surface* surface);
