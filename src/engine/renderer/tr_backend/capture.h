// Captures the window as screenshots (the commands register themselves) and as video frames.
#pragma once

// Queues the capture of this frame for the client's video writer. Both buffers must stay valid until the frame is
// drawn; each must hold the window's RGB rows, padded to four bytes.
void RE_TakeVideoFrame(int width, int height, unsigned char* captureBuffer, unsigned char* encodeBuffer,
                       bool motionJpeg);
