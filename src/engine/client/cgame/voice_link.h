// The link through which the voice application learns where the player is.
#pragma once

// At the first snapshot, once per frame, and at a disconnect. All do nothing unless "cl_useMumble" is set.
void CL_OpenVoiceLink();
void CL_UpdateVoiceLink();
void CL_CloseVoiceLink();
