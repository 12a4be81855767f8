// Item files: a working copy of an item as a small database of its own (the item's tables, a
// snapshot of the dictionary rows its element names use, and item_meta). The stored items of a
// store keep the same image as a blob. Internal to engine/dict.
#pragma once

#include <string>

namespace dictm {

// The image (file bytes) of the item's working copy.
std::string SaveItemImage(const std::string& item);
// Replaces the item's working copy with the image. False (nothing changed) when the bytes are
// not an item file. withDictionary: also fill an empty dictionary from the image's snapshot.
bool LoadItemImage(const std::string& item, const std::string& image, bool withDictionary = false);
// True when the bytes are an item file.
bool IsItemImage(const std::string& image);

} // namespace dictm
