#pragma once

#include <QtGlobal>

// The TCP port on which the query server listens and to which the client connects.
constexpr quint16 queryPort = 1007;
