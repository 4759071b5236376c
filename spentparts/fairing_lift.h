// Lift, moment and drag coefficients of the aerodynamic fairing half's two
// airfoils, in the host's airfoil callback form.
#pragma once

#include "hostapi.h"

// Vertical airfoil: aoa is the angle of attack [rad].
void VerticalLiftCoeff(VESSEL* v, double aoa, double M, double Re, void* context, double* cl, double* cm,
                       double* cd);
// Horizontal airfoil: aoa is the sideslip angle [rad].
void HorizontalLiftCoeff(VESSEL* v, double aoa, double M, double Re, void* context, double* cl, double* cm,
                         double* cd);
