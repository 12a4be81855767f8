// The declaration texts of the demo store and of the small test stores.
#pragma once

namespace StoreDemoSchema {

// The demo store's dictionary (every class except the text-form class Note) and its links.
extern const char* const kDemoDeclarations;
// The text-form class Note, stored with its declaration text.
extern const char* const kNoteDeclaration;
// The tiny test store's dictionary and links (TinyStore, EmptyStore).
extern const char* const kTinyDeclarations;
// The tiny store's text-form class.
extern const char* const kTinyTextClass;

} // namespace StoreDemoSchema
