#pragma once

// The guild model, one module per area of the guild screens: one function per guild server
// action and the officer test. It keeps no state: each call sends one request and returns at
// once; its reply hands the data to the page that shows it, or applies a change and reopens a
// page that fetches afresh. A failure with an error text is shown where the operation says; one
// without a text does nothing more. The guild actions on the player's own record (the list,
// applying, resigning, founding, the bank's gold, the jobs' work) are the player model's.
#include "models/model-guild/admissions.hpp"
#include "models/model-guild/hall.hpp"
#include "models/model-guild/jobs.hpp"
#include "models/model-guild/lounge.hpp"
#include "models/model-guild/registry.hpp"
#include "models/model-guild/warehouse.hpp"
