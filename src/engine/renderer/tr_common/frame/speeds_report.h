// The values of r_speeds.
#pragma once

// Numbers the statistics that r_speeds can select; the values are explicit because 9 is skipped.
enum speedsReport_t {
    SPEEDS_GENERAL = 1,
    SPEEDS_CULLING = 2,
    SPEEDS_VIEWCLUSTER = 3,
    SPEEDS_LIGHTS = 4,
    SPEEDS_SHADOWCUBE_CULLING = 5,
    SPEEDS_FOG = 6,
    SPEEDS_FLARES = 7,
    SPEEDS_SHADING_TIMES = 8,
    SPEEDS_NEAR_FAR = 10,
    SPEEDS_DECALS = 11,
};
