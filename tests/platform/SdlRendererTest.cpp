#include "platform/SdlRenderer.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/SdlSystem.h"
#include "runtime/Image.h"

namespace {

// The window renderer, on SDL's dummy video driver (the test environment selects it): a window
// exists there, and SDL draws into its surface with the software renderer.
TEST(SdlRenderer, WindowRendererDrawsTintedTexturesAndFallsBackOnMissingFiles) {
    std::string error;
    auto system = vx::SdlSystem::Start(false, &error);
    ASSERT_TRUE(system) << error;
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 64, 32, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        auto renderer = vx::SdlRenderer::ForWindow(window, &error);
        ASSERT_TRUE(renderer) << error;
        vx::Image white(2, 2, vx::Color::White());
        auto texture = renderer->CreateTexture(white);
        renderer->BeginFrame(vx::Color::Black());
        renderer->DrawTexture(*texture, {}, vx::Affine{}, {0, 0, 32, 32}, vx::Color{0, 200, 100, 255});
        renderer->FillRect(vx::Affine{}, {40, 0, 8, 8}, vx::Color{255, 0, 0, 255});
        vx::Image frame = renderer->ReadPixels();
        renderer->EndFrame();
        ASSERT_EQ(frame.Width(), 64);
        EXPECT_EQ(frame.At(16, 16).g, 200);
        EXPECT_EQ(frame.At(16, 16).r, 0);
        EXPECT_EQ(frame.At(44, 4).r, 255);
        EXPECT_EQ(frame.At(60, 30).r, 0);
        testing::internal::CaptureStderr();
        auto missing = renderer->LoadTexture("/no/such/file.png");
        EXPECT_NE(testing::internal::GetCapturedStderr().find("/no/such/file.png"), std::string::npos);
        EXPECT_TRUE(missing->IsFallback());
        // A texture kept past its renderer is inert, not a dangling SDL handle.
        renderer.reset();
        texture.reset();
    }
    SDL_DestroyWindow(window);
}

}  // namespace
