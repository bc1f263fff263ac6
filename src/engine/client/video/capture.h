// Recording the drawn frames as a video.
#pragma once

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
