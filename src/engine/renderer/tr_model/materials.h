// The material with which an entity shows a surface of its model: its custom material, its skin's, or the surface's
// own.
#pragma once

struct md5Model_t;
struct mdvSurface_t;
struct refEntity_t;
struct shader_t;
struct srfIQModel_t;
struct srfVBOMD5Mesh_t;

// Skins name a frame-animated surface.
shader_t* GetMDVSurfaceShader(const refEntity_t& entity, const mdvSurface_t& surface);

// Skins list MD5 surfaces in order.
shader_t* GetMD5SurfaceShader(const refEntity_t& entity, const md5Model_t& model, int surfaceIndex);
shader_t* GetMD5BatchShader(const refEntity_t& entity, const md5Model_t& model, int batchIndex);

// Skins may do either for IQM surfaces.
shader_t* GetIQMSurfaceShader(const refEntity_t& entity, const srfIQModel_t& surface, int surfaceIndex);
