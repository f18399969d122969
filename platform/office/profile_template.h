// The office's user profile, made once per user and kept in the user's cache
// folder, from which each session's private profile is copied. An empty
// profile costs every session an extra office start (the office first only
// creates it, then exits with code 81) and a run of the office's graphics
// self-tests, which it repeats at every start until the profile records that
// this version has run; together most of a second.
//
// Layout below the cache folder:
//   office-profile/profile/          the profile, made by a session that
//                                    opened no document
//   office-profile/slidora-template  the office program it belongs to
// A template is written under a temporary name and renamed into place once it
// is complete, so a half-written one is never taken; one whose mark does not
// match the office program (or that the office itself finds incomplete) is
// made again.
#pragma once

#include "platform/office/impress_server.h"

#include <string>

// A complete template for options.program below options.profileCache, made
// now when there is none or the one there is broken. Empty when none can be
// had; the session then starts on an empty profile.
std::string readyProfileTemplate(const ImpressServerOptions& options);

// Takes away a template that the office found unusable, so that the next
// session makes a new one. profileFolder is what readyProfileTemplate gave.
void discardProfileTemplate(const std::string& profileFolder);
