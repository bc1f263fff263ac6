// The material system without a window: files come from memory, and the only images are the built-in ones.
#pragma once

#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_shader/shader.h"
#include "support/log_capture.h"
#include "support/scratch_file_system.h"

#include <gmock/gmock.h>

#include <map>

class MaterialTest : public testing::Test {
protected:
    MaterialTest();
    ~MaterialTest() override;

    // Starts the registries afresh with these files; scripts are listed in this order. Returns what that logged.
    std::string Load(const std::vector<Support::PakFile>& files);

    // The material "m" with this text between its braces. The log then holds only what creating it gave.
    const shader_t& Parse(const std::string& body, shaderType_t type = shaderType_t::World);

    // The same for a material of one stage.
    const shaderStage_t& ParseOneStage(const std::string& body);

    // Until the end of the test, and at once even when the cvar is latched.
    void Set(const std::string& name, const std::string& value);

    // Runs a console command's function; returns what it logged.
    std::string Run(void (*command)(), std::vector<std::string> arguments);

    Support::LogCapture log;

private:
    Support::ScratchFileSystem noImageFiles;
    std::map<std::string, std::string> originalCvars;
};
