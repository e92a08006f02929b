#pragma once

// Registers every component and record type that content may name, and how the content check
// reads each kind of file, once, before any scene is built.
void RegisterContentTypes();
