// Sanitizer defaults for every fuzz target; ASAN_OPTIONS given at the command line override them.
//
// AddressSanitizer keeps each distinct allocation stack in a store it never shrinks. The readers
// recurse as deep as their input nests, so a long run keeps finding new stacks of the default 30
// frames and its memory grows without bound (to gigabytes within the hour); a few frames name
// the allocating reader just as well. For a finding's full stacks, reproduce it with
// ASAN_OPTIONS=malloc_context_size=30.
extern "C" const char* __asan_default_options() { return "malloc_context_size=4"; }
