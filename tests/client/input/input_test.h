// Input on SDL's dummy video driver, with a client that believes it is in a game.
#pragma once

#include "client/input/bindings.h"
#include "support/script.h"

#include <SDL.h>
#include <gmock/gmock.h>

class InputTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void StartVideo();
    void StopVideo();

    // Route key events at once, and return what the commands that they queued have printed.
    static std::string Send(std::string_view keyName, bool down);
    static std::string Tap(std::string_view keyName);

    // Polls SDL and describes the events posted, such as "+hw:a -hw:a 'a' axis1=127".
    static std::string Pump();

    SDL_Window* window = nullptr;
};
