// Object access: reading members and values of the current store, their labels and one-line
// renderings, kind tests on type texts, and descriptions of blocks. The static operations work
// on the workspace connection.
//
// Value paths (ReadEntry, ReadSimpleValue): "" and "[]" = the entry itself (ReadEntry) or the
// element-level value at the key (ReadSimpleValue); "*" or "*[]" = the target of the reference
// slot at the key; "." = the whole value at the key; "m1.m2[i].m3" = a member path (a
// reference-like member is followed to its target, a collection member fans out into a
// multi-valued result); a path whose first step is no member of the value's class designates
// the whole value.
#pragma once

#include <engine/core/StoreException.h>
#include <engine/core/StoreTypes.h>

#include <cstdint>
#include <string>

class StoreValueRef;
class StoreCollection;
class StoreSegment;
class StoreTypeInfo;

class StoreObjectAccess {
public:
    StoreObjectAccess() = default;
    virtual ~StoreObjectAccess() = default;

    // One (name, value path, type) triple per entry of the class: every member (inherited first),
    // then every path entry with two or more names of the class's default entry list.
    static void ListEntries(const CString& objectName, const CString& className, CStringList& names, CStringList& paths,
                            CStringList& types);

    // Reads the entry (or the path) of the object. TRUE: value = new reference or null, count,
    // text = one-line rendering. FALSE: text = the error text.
    BOOL ReadEntry(const CString& path, const CString& className, const CString& entry, StoreValueRef* object,
                   StoreValueRef*& value, int& count, CString& text);
    BOOL ReadSimpleValue(const CString& path, StoreKey handle, StoreKey& key, int& count, CString& text);
    void ReadEntryKey(StoreValueRef* object, const CString& className, const CString& entry, StoreKey& key);
    StoreValueRef* OpenEntryValue(StoreValueRef* object, const CString& className, const CString& entry);
    StoreValueRef* FollowReference(StoreValueRef* slot, const CString& entry);

    // first = label, second = type text; kind: 0 failed, 1 plain value, 2 object, 3 collection.
    static int ReadEntryTexts(StoreKey key, CString& first, CString& second, int* count = nullptr);
    BOOL GetTypeName(StoreValueRef* ref, CString& type);
    BOOL Resolve(StoreValueRef* ref, CString& type);
    CString GetObjectName(StoreHandle h, const char* typeHint = nullptr, const char* second = nullptr,
                          const char* definition = nullptr);
    CString GetObjectName(StoreValueRef* ref, const char* typeHint = nullptr, const char* second = nullptr,
                          const char* definition = nullptr);
    // The element-level value at element: owner, name (class or scalar type), type ("", "*", "[]").
    int DescribeElement(StoreKey element, StoreKey& owner, CString& name, CString& type);
    void DescribeObject(CString& description, StoreKey object, CString& className, CString& detail, int = 0);
    void DescribeObject(StoreKey object, CString& description, CString& className, StoreHandle& type);

    // The one-line summary of value. descriptor: a type handle, an element count, or -2222.
    CString FormatValue(const CString& className, const CString& entry, int& raw, StoreHandle descriptor,
                        StoreValueRef* object, StoreValueRef* value, int& count, BOOL isPointer, int = 0, int = 0,
                        int = 0);
    static StoreHandle FindTypeDescriptor(const CString& typeText);
    void SaveValueToFile(StoreValueRef* value, int count, const CString& path);
    StoreValueRef* ReadMemberValue(StoreValueRef* object, const CString& className, const CString& member,
                                   StoreValueRef*& value);
    void ReadIntMember(StoreValueRef* object, const CString& className, const CString& member, int& out);
    BOOL IsCollection(StoreValueRef* object);
    StoreSegment* GetSegment(int number);
    static BOOL TestTypeName(const CString& name);
    static void ListNames(CStringList& names);

    BOOL OpenMemberObject(StoreKey object, const CString& className, const CString& entry, const CString& valueType,
                          const CString& entryText, const CString& link, BOOL linkFound, StoreHandle& result);
    BOOL OpenMemberObjectChecked(StoreKey object, const CString& className, const CString& entry,
                                 const CString& valueType, const CString& entryText, const CString& link,
                                 BOOL linkFound, StoreHandle& result);
    BOOL ReadEntryText(StoreKey element, const CString& className, const CString& entry, const CString& valueType,
                       const CString& entryText, CString& text);
    BOOL ReadEntryNumber(StoreKey element, const CString& className, const CString& entry, const CString& valueType,
                         const CString& entryText, double& v);
    void ReadLinkedSet(StoreKey object, const CString& ownClass, const CString& ownMember, StoreValueRef*& set,
                       int = 0);
    void SetDefinitionValue(StoreValueRef* snapshotRef, StoreValueRef* storedSet);
    CString GetPanelByParts(const CString& className, const CString& member, int elementCount, StoreValueRef* object,
                            StoreValueRef* value);
    StoreCollection* LookupItem(const CString& name);

    // Kind tests (3.2). The type tests throw kErrArrayType for a type with dims.
    static BOOL IsObjectId(int kind) { return kind == 2 || kind == 3; }
    static BOOL IsReference(const CString& t);
    static BOOL IsTextValue(const CString& t);
    BOOL HasFormat(const CString& format, const CString& className, int, int flag);
};

namespace engine {

class Db;

// While non-zero, ListEntries gives member labels (where a member has one) as entry names. The
// connection exports it as StoreConnection::g_useAlternateName and sets it at start-up.
extern int g_useAlternateName;

// Labels (the first text of ReadEntryTexts) are cached per connection; writes to an object,
// refreshes and the front end's cache resets drop them.
void DropLabelCache(Db& db);
void DropLabel(Db& db, StoreKey key);

} // namespace engine
