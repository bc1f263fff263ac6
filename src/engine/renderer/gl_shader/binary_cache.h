// The cache of linked programs in the home path: one file per permutation of deform index 0.

#pragma once

#include <cstdint>

class GLShader;

class ProgramBinaryCache {
public:
    // Takes the identity of the current driver, and allows reading again.
    void Start();

    // Fills the GL program object from the permutation's file. Whatever is wrong with the file is only a miss.
    bool Load(const GLShader& shader, int macroIndex, uint32_t program);

    void Save(const GLShader& shader, int macroIndex, uint32_t program) const;

private:
    bool enabled = false;
    uint32_t driverVersionHash = 0;
    bool binaryCacheInvalidated = false; // one file was from another driver or format, so the others will be too
};
