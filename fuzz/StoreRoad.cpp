/*
 * Drives the engine's reading calls over an item or a store and uses the results only to steer
 * further reads. ReadItem walks a dictionary: classes, their members and entries, then links and
 * named entries. ReadStore goes from segments to objects to the text of their entries, with
 * ReadCollection for collections, and ends with a check of the whole store. Steps are wrapped in
 * Refusable, so a refusal ends one step and the rest still run. Walks have an upper limit, so data
 * that leads in a circle cannot hold them forever.
 */
#include "StoreRoad.h"

#include <engine/conn/StoreConnection.h>
#include <engine/core/StoreException.h>
#include <engine/db/Db.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/heap/Invariants.h>
#include <engine/heap/StoreDatabase.h>
#include <engine/types/StoreTypeInfo.h>
#include <engine/values/StoreCollection.h>
#include <engine/values/StoreObjectAccess.h>

#include <memory>
#include <string>
#include <vector>

namespace fuzz {

namespace {

// kMaxNames limits each dictionary walk separately, while kMaxObjects limits the objects of the
// whole store.
constexpr int kMaxNames = 200;
constexpr int kMaxObjects = 300;

// Swallows a StoreException, which is thrown as a pointer and must be released with Delete. Other
// exceptions pass through and reach the caller. Calls nest: a refusal caught by an inner one lets
// the outer step go on.
template <class F>
void Refusable(F f)
{
    try {
        f();
    } catch (StoreException* e) {
        e->Delete();
    }
}

// A stored collection as the entries view reads it: its size, both ends, and a walk of its first
// elements forward and back.
void ReadCollection(StoreKey collection)
{
    constexpr int kMaxSteps = 10000;
    Refusable([&] {
        const unsigned n = StoreCollection::GetCount(collection);
        // n is unsigned, so n - 1 would wrap round for an empty collection. With 5 elements the
        // places read are 0, 4 and 2.
        if (n) {
            Refusable([&] { StoreCollection::GetAt(collection, 0); });
            Refusable([&] { StoreCollection::GetAt(collection, n - 1); });
            Refusable([&] { StoreCollection::GetAt(collection, n / 2); });
        }
        // The unique_ptr frees the cursor also when a read throws out of the walk.
        std::unique_ptr<StoreCollectionCursor> cursor(StoreCollectionCursor::Open(collection));
        int steps = 0;
        for (StoreKey k = FirstCursorEntry(cursor.get()); k && steps < kMaxSteps; k = NextCursorEntry(cursor.get()))
            ++steps;
        // Goes back at most as many steps as the forward walk counted, and stops sooner when there
        // is no previous entry.
        while (steps-- > 0 && PreviousCursorEntry(cursor.get())) {
        }
        // the last elements, read backwards from the end (End on a list whose count goes on)
        std::vector<StoreKey> keys;
        std::vector<long long> places;
        Refusable([&] { cursor->ReadBackward(-1, 0, 100, kMaxSteps, keys, places); });
    });
}

} // namespace

void ReadItem(const char* item)
{
    Refusable([&] {
        StoreDictionary dict{engine::FromUtf8(item)};
        int kind = 0, zoom = 0;
        dict.GetStoredKind(kind);
        dict.GetStoredZoom(zoom);
        std::vector<CString> elements;
        CString element;
        // The class names are gathered before any is used, so this walk is finished when the
        // member calls on the same dictionary begin.
        while (static_cast<int>(elements.size()) < kMaxNames && dict.IsDefined(element))
            elements.push_back(element);
        for (const CString& cls : elements) {
            // Members, entries and container are three separate steps, so a class whose members
            // are refused still has its entries listed.
            Refusable([&] {
                CString member, typeText, label;
                for (int n = 0; n < kMaxNames && dict.NextMemberOfClass(cls, member, typeText, label); ++n) {
                    int width = 0, dims = 0, size = 0;
                    CString prefix, inner;
                    dict.GetTypeWidth(typeText, width);
                    dict.GetDimensionCount(typeText, dims);
                    dict.GetDimensionSize(typeText, 1, size);
                    dict.SplitName(typeText, prefix, inner);
                }
            });
            Refusable([&] {
                CStringList names, paths, types;
                StoreObjectAccess::ListEntries(CString(), cls, names, paths, types);
            });
            Refusable([&] {
                CString container;
                int count = 0;
                dict.GetContainerName(cls, container);
                dict.GetNestedCount(cls, count);
            });
        }
        Refusable([&] {
            CString lower, upper;
            // The body is empty because the call in the condition is itself the read; false ends
            // the walk.
            for (int n = 0; n < kMaxNames && dict.NextLinkedName(lower, upper); ++n) {
            }
        });
        Refusable([&] {
            CString link, c1, m1, c2, m2;
            for (int n = 0; n < kMaxNames && dict.FindLinkBothWays(link, c1, m1, c2, m2); ++n) {
            }
        });
        Refusable([&] {
            CString name;
            StoreHandle value = 0, type = 0;
            for (int n = 0; n < kMaxNames && dict.NextNamedEntry(name, value, type); ++n) {
            }
        });
        Refusable([&] {
            int unknown = kNotSet;
            dict.FillBrowseByNameB(unknown);
        });
        // Reached even when inner steps were refused, but not when an exception came from the
        // calls outside them, such as the walk over the class names.
        dict.Finish();
    });
}

void ReadStore(StoreConnection& connection)
{
    Refusable([&] {
        StoreDatabase* database = connection.GetDatabase();
        // Leaves only this step; the object count and the invariant check below still run without
        // a database.
        if (!database)
            return;
        int numbers[16];
        int count = 0;
        database->GetSegmentInfo(16, numbers, count);
        int objects = 0;
        // The array holds 16 numbers, so the loop is bounded by its size as well as by the
        // reported count.
        for (int i = 0; i < count && i < 16; ++i) {
            StoreSegment* segment = database->GetSegment(numbers[i]);
            if (!segment)
                continue;
            Refusable([&] {
                int records = 0;
                // The returned array belongs to the caller and is released at once; only the
                // reading matters.
                delete[] database->GetPageRange(segment, records);
            });
            Refusable([&] {
                StoreObjectWalker walker(segment);
                StoreKey object = 0;
                const StoreTypeInfo* type = nullptr;
                unsigned n = 0;
                StoreObjectAccess access;
                // The object counter lives outside the segment loop: if the first segment uses 250
                // of the 300, 50 are left for the others. Step stands in the loop header, so the
                // walk also moves on after an object whose description was refused.
                for (; objects < kMaxObjects && walker.Next(object, type, n); walker.Step(), ++objects) {
                    if (type && type->IsCollection())
                        ReadCollection(object);
                    Refusable([&] {
                        CString description, cls, detail;
                        // Must come before ListEntries, which needs the class name filled in here.
                        access.DescribeObject(description, object, cls, detail);
                        CStringList names, paths, types;
                        StoreObjectAccess::ListEntries(CString(), cls, names, paths, types);
                        POSITION pn = names.GetHeadPosition(), pp = paths.GetHeadPosition(),
                                 pt = types.GetHeadPosition();
                        // Name, path and type are matched by position in three lists, so the walk
                        // ends with the shortest.
                        while (pn && pp && pt) {
                            const CString name = names.GetNext(pn), path = paths.GetNext(pp), t = types.GetNext(pt);
                            Refusable([&] {
                                CString text;
                                access.ReadEntryText(object, cls, name, t, path, text);
                            });
                        }
                    });
                }
            });
        }
    });
    Refusable([&] { connection.GetObjectCount(); });
    // A step of its own, so the check runs even when the reads above were refused.
    Refusable([&] { engine::CheckInvariants(connection.GetDb(), nullptr); });
}

} // namespace fuzz
