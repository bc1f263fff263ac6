// How the client's richer records travel between the engine and the client game module.
#pragma once

#include "core/error.h"
#include "network/records/entity_state.h"
#include "network/records/player_state.h"
#include "network/records/snapshot_header.h"
#include "vm/ipc/serialize.h"
#include "vm/records/key.h"
#include "vm/records/ref_entity.h"
#include "vm/records/refdef.h"

// A snapshot as the module receives it. The area mask travels whole, so its byte count stays behind.
struct cgSnapshot_t : snapshotHeader_t {
    int32_t ping = 0;
    OpaquePlayerState playerState{};
    std::vector<entityState_t> entities;
    std::vector<std::string> serverCommands; // those that have arrived since the snapshot fetched before
};

template <>
struct Util::SerializeTraits<cgSnapshot_t>
    : Util::SerializeMembers<cgSnapshot_t, &cgSnapshot_t::snapFlags, &cgSnapshot_t::ping, &cgSnapshot_t::serverTime,
                             &cgSnapshot_t::areaMask, &cgSnapshot_t::playerState, &cgSnapshot_t::entities,
                             &cgSnapshot_t::serverCommands> {
};

// Only the bones in use travel. Those beyond them arrive as zeros.
template <>
struct Util::SerializeTraits<refSkeleton_t> {
    static void Write(Writer& writer, const refSkeleton_t& skeleton)
    {
        CheckBoneCount(skeleton.numBones);
        writer.Write<refSkeletonType_t>(skeleton.type);
        writer.WriteSize(skeleton.numBones);
        writer.Write<Bounds>(skeleton.bounds);
        writer.Write<float>(skeleton.scale);
        writer.WriteData(skeleton.bones, skeleton.numBones * sizeof(skeletonBone_t));
    }

    static refSkeleton_t Read(Reader& reader)
    {
        refSkeleton_t skeleton{};
        ReadInto(reader, skeleton);
        return skeleton;
    }

    static void ReadInto(Reader& reader, refSkeleton_t& skeleton)
    {
        skeleton.type = reader.Read<refSkeletonType_t>();
        const auto boneCount = reader.Read<uint32_t>();
        CheckBoneCount(boneCount);
        skeleton.numBones = static_cast<uint16_t>(boneCount);
        skeleton.bounds = reader.Read<Bounds>();
        skeleton.scale = reader.Read<float>();
        reader.ReadData(skeleton.bones, boneCount * sizeof(skeletonBone_t));
    }

private:
    static void CheckBoneCount(uint32_t count)
    {
        if (count > UINT32_MAX / sizeof(skeletonBone_t)) {
            Sys::Drop("IPC: Size out of range in message");
        }
        if (count > MAX_BONES) {
            Sys::Drop("IPC: Too many bones for refSkeleton_t: %i", count);
        }
    }
};

template <>
struct Util::SerializeTraits<refEntity_t> {
    static constexpr size_t FIXED_PART = offsetof(refEntity_t, skeleton);

    static void Write(Writer& writer, const refEntity_t& entity)
    {
        writer.WriteData(&entity, FIXED_PART);
        writer.Write<refSkeleton_t>(entity.skeleton);
    }

    static refEntity_t Read(Reader& reader)
    {
        refEntity_t entity{};
        reader.ReadData(&entity, FIXED_PART);
        SerializeTraits<refSkeleton_t>::ReadInto(reader, entity.skeleton);
        return entity;
    }
};

// What names no bindable key, the console key included, is read as the invalid key.
template <>
struct Util::SerializeTraits<Keyboard::Key> {
    using Key = Keyboard::Key;

    static void Write(Writer& writer, Key key)
    {
        writer.Write<Key::Kind>(key.kind);
        writer.Write<int32_t>(key.id);
    }

    static Key Read(Reader& reader)
    {
        const auto kind = reader.Read<int32_t>();
        return Key::FromUntrusted(kind, reader.Read<int32_t>());
    }
};
