// The engine's public classes: one include for the front end.
#pragma once

#include <engine/vocabulary.h>

#include <engine/core/StoreErrors.h>
#include <engine/core/StoreException.h>
#include <engine/core/StoreRuntime.h>
#include <engine/core/StoreSettings.h>
#include <engine/core/StoreTypes.h>
#include <engine/db/StoreTransaction.h>
#include <engine/heap/StoreDatabase.h>

#include <engine/types/StoreTypeInfo.h>
#include <engine/values/StoreCollection.h>
#include <engine/values/StoreObjectAccess.h>
#include <engine/values/StoreValueRef.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/conn/StoreConnection.h>
#include <engine/conn/StoreRangeRecord.h>
#include <engine/paths/StoreServerPath.h>
#include <engine/media/MediaCodecA.h>
#include <engine/media/MediaCodecB.h>
