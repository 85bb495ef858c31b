#pragma once
// The node types tree scripts name: one row per registration, in registration order, as
// X("registered name", node class). A later row of a name replaces the earlier one's creator.
// The game's leaf rows follow the composites and the decorator.

#include "Core/BTNodes.h"

#define PT_BT_NODE_CATALOGUE(X)                                                                              \
    X("Sequence", BT::TComposite<BT::Sequence>)                                                              \
    X("LoopSequence", BT::TComposite<BT::LoopSequence>)                                                      \
    X("Selector", BT::TComposite<BT::Selector>)                                                              \
    X("RandomSelector", BT::TComposite<BT::RandomSelector>)                                                  \
    X("ActiveSelector", BT::TComposite<BT::ActiveSelector>)                                                  \
    X("Negate", BT::TDecorator<BT::Negate>)
