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
