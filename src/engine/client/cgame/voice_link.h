// The link through which the voice application learns where the player is.
#pragma once

// Once per frame, and at a disconnect. Both do nothing unless "cl_useMumble" is set.
void CL_UpdateVoiceLink();
void CL_CloseVoiceLink();
