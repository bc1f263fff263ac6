// Recording the drawn frames as a video.
#pragma once

#include <cstdint>
#include <string_view>

// Does nothing while a recording runs.
void CL_OpenAVIForWriting(std::string_view filename);

// Both finish the file. The first drops when that fails; the second, for the handling of a drop, only warns.
void CL_CloseAVI();
void CL_EndVideoCapture();

// Has the renderer capture what has been drawn in this frame.
void CL_TakeVideoFrame();

// For the renderer, which calls them on the thread that draws.
bool CL_VideoRecording();
void CL_WriteAVIVideoFrame(const unsigned char* data, int size);

// A frame that would take the file past this size opens the next one. The format's sizes are 32-bit, which is the
// default; tests lower it.
void CL_SetAVIFileLimit(int64_t bytes);
