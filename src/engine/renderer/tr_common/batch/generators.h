// Where a material stage takes its colour and its alpha from.
#pragma once

#include <cstdint>

enum class colorGen_t : int32_t {
    Unset,
    IdentityLighting,
    Identity,
    Entity,
    OneMinusEntity,
    Vertex,
    OneMinusVertex,
    Wave,
    Constant,
    Expression,        // rgbExp for all three channels
    ChannelExpressions // redExp, greenExp, blueExp
};

enum class alphaGen_t : int32_t {
    Identity,
    Entity,
    OneMinusEntity,
    Vertex,
    OneMinusVertex,
    Wave,
    Constant,
    Expression
};
