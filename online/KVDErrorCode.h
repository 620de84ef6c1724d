#pragma once

// The error codes every asynchronous backend and social call of the game hands to its failure
// callback, grouped by hundreds.

#include "foundation/EnumReflection.h"

#include <cstdint>

ZORVEX_ENUM(KVDErrorCode, std::int32_t,
            FB_FailedLogin = 100, FB_FailedGettingFBData = 101, FB_FailedGettingFacebookNameNotLoggedIn = 102,
            FB_ProfilePictureFailed = 103,
            PF_LoginFailed = 200, PF_GetAuthTokenFailed = 201, PF_MissingTitleDataKey = 202,
            PF_GetTitleDataRequestFailed = 203, PF_FailedLinking = 204, PF_FBAccountAlreadyClaimed = 205,
            PF_PFAccountAlreadyLinked = 206, PF_PFAccountBanned = 207,
            IRV_NoInternet = 300,
            Versioning_MissingCachedTitleData = 400, Versioning_InvalidRemoteApplicationVersion = 401,
            Versioning_InvalidLocalApplicationVersion = 402, Versioning_WrongApplicationVersion = 403)
