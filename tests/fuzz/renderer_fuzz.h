// A running renderer for fuzz targets, whose registries are emptied before they run full.
#pragma once

#include "filesystem/game_paks.h"
#include "fuzz/fuzz.h"
#include "support/scene_test.h"

class RendererFuzz : public Support::SceneTest {
protected:
    // Loads a package in which these files can be rewritten.
    void AddWritableFiles(const std::vector<Support::PakFile>& files)
    {
        fs.AddPak("fuzz_1.hpkdir/", files);
        ASSERT_TRUE(FS_LoadPak("fuzz"));
    }

    void Write(const std::string& path, std::string_view content)
    {
        fs.Home().Write("pkg/fuzz_1.hpkdir/" + path, content);
    }

    // `start` starts the renderer afresh, before the first input and then after every `interval`.
    void Run(const Fuzz::Inputs& seeds, int interval, const std::function<void()>& start, const Fuzz::Target& target)
    {
        Fuzz::Run(seeds, [&](std::string_view input) {
            if (inputCount++ % interval == 0) {
                start();
            }
            target(input);
        });
    }

    void Run(const Fuzz::Inputs& seeds, int interval, const Fuzz::Target& target)
    {
        Run(
            seeds, interval, [this] { Restart(false); }, target);
    }

    int inputCount = 0;
};
