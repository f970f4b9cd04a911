#pragma once
// The reflexive-transitive closure of a two-level relation (source value above
// its target values), as apply2k(const GDDD&) applies it: the least fixpoint of
// id + apply2k(relation), found by one search over the top variable's values.
// Iterating the relation costs one round, and one new node as large as the
// set, per step of its longest chain; the search visits each value once.

#include "ddd/DDD.h"
#include "ddd/Hom.h"

// Every path of the argument whose top value s leads to t by zero or more
// steps of the relation, with t in place of s.
GHom apply2k_closure(const GDDD& relation);
