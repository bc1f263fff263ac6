// The flag bits of a cvar. Game modules send these numbers.
#pragma once

namespace Cvar {

enum Flags : int {
    NONE = 0,
    ARCHIVE = 0x1, // becomes ARCHIVED once it is set
    USERINFO = 0x2,
    SERVERINFO = 0x4,
    SYSTEMINFO = 0x8,
    INIT = 0x10,         // refuses ordinary sets
    LEGACY_LATCH = 0x20, // the legacy view keeps its text until the next Cvar_Get
    ROM = 0x40,          // refuses ordinary sets; registering forces the default
    USER_CREATED = 0x80, // nobody has registered it; no checks apply
    TEMPORARY = 0x100,   // never archived
    CHEAT = 0x200,
    ARCHIVED = 0x4000, // written to "autogen.cfg"
    LATCH = 0x8000,    // typed cvars: a new value waits for Cvar::SetLatchedValues
    // Engine-side only, never a module's: a setting that chooses how a module is confined, or loosens a bound that the
    // engine sets against what a server or a package sends. Only the player's hand changes it, or the engine's own work
    // (Cmd::RunningPlayerCommand, Cmd::RunningEngineWork); what a package's script or a module put in its record is
    // dropped at registration.
    PLAYER_ONLY = 0x10000,
    // Engine-side only: a secret, such as a password, that no foreign text reads: not a "$name$" expansion in what a
    // package, a module, the remote console or a server runs, nor in a command line that a module receives, nor a
    // module's request for its value.
    SECRET = 0x20000,
};

} // namespace Cvar
