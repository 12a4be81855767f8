// Run-time internals shared by the engine's modules (not for the front end).
#pragma once

namespace engine {
void RunShutdownHooks();
void ConfigureSqliteLog();
void NoteGuard(bool built);
// Gives every open connection the new busy timeout (defined with the connections).
void ApplyFirstTimeout(int ms);
} // namespace engine
