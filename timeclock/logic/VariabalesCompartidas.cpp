/*
 * Storage for the two texts, one copy for the whole program.
 */
#include "VariabalesCompartidas.h"

QString VariabalesCompartidas::strNumControl;
QString VariabalesCompartidas::strNombre;
