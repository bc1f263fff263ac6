// The views seen through mirrors and portals.
#pragma once

// Queues the view behind the first portal surface of the current view that is on screen; false when there is none. The
// view's surfaces must be sorted. tr.viewParms is the same afterwards.
bool R_RenderPortalView();
