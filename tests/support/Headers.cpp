// The translation unit that the precompiled headers of the tests are built with.
