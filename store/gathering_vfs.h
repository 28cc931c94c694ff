#pragma once

// The name of a SQLite file system, registered on first use, that gathers the writes of
// consecutive pages of a database file into large writes. It serves a backup's copy: the engine's
// online backup writes the copy a page (4 KiB) at a time, one system call each, which costs more
// than copying the data. The gathered bytes reach the file before anything reads it, measures it,
// truncates it, syncs it, unlocks it or closes it, so the engine sees the file as it wrote it, and
// a failed write is reported at the latest when the engine's transaction on the file ends.
// Other files of the connection (journals) are the default file system's own.
const char* GatheringVfsName();
