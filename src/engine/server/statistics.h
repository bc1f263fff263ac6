// What the server measures about itself.
#pragma once

#include <array>
#include <cstdint>

// The bytes sent to clients, logged now and then while "sv_showAverageBPS" is set.
struct BandwidthStatistics {
    static constexpr int WINDOW_FRAMES = 20;

    // Takes the totals of a frame in which messages went to that many clients.
    void EndFrame(int clientCount);

    // Of this frame: as sent, and before Huffman coding.
    int32_t bpsTotalBytes = 0;
    int32_t ucompTotalBytes = 0;

    std::array<int32_t, WINDOW_FRAMES> bpsWindow{};
    std::array<int32_t, WINDOW_FRAMES> ucompWindow{};
    int32_t bpsWindowSteps = 0;
    int32_t bpsMaxBytes = 0;
    int32_t ucompMaxBytes = 0;

    // The sum and the number of the windows' compression ratios.
    float ucompAve = 0;
    int32_t ucompNum = 0;
};

// How much of a game step's duration the server frame takes.
struct LoadStatistics {
    static constexpr int UNKNOWN = -1;

    void AddFrame(int spentMsec, int frameMsec);

    int32_t serverLoad = UNKNOWN; // in percent

    int32_t totalFrameTime = 0;
    int32_t currentFrameIndex = 0;
    std::array<int32_t, 6> sampleTimes{};
    int32_t currentSampleIndex = 0;
};

// The seconds spent inside and outside the server frame.
struct CpuStatistics {
    void AddFrame(int spentMsec);

    // Of the last complete block of frames.
    float BusyPercent() const;

    double active = 0;
    double idle = 0;
    int32_t count = 0;
    double latchedActive = 0;
    double latchedIdle = 0;
};
