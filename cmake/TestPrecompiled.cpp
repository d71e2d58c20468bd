// The program that owns the test programs' precompiled header (GoogleTest and the standard
// library parts most tests use): it is parsed once and reused by every test program.
