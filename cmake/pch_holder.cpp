// The translation unit that holds the shared precompiled headers (see cmake/Vyx.cmake).
