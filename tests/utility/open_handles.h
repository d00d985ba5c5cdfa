#pragma once
// How many handles this process has open, as the system's own table of handles lists them: a
// step that leaks a handle on some way out leaves one more than it found.

namespace open_handles {

// The count, or -1 when the system does not tell. It allocates: call it outside an allocation watch.
long count();

} // namespace open_handles
