// The analysis screens live in this library; the screens add their own files.
