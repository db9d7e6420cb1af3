// Keeps a library with no topic files yet a valid target.
