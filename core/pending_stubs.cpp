// Temporary empty definitions of functions that start-up, the loops and the
// loading sequence call while their owners are still writing them. An owner
// who defines one for real deletes it here in the same commit. Empty now:
// every function they call has a definition of its own.
