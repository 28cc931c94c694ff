// The patch runner's code lives in this library; it adds its own files.
