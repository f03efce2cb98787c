#pragma once
// Places a spectral maximum between bins: the interpolating polynomial through a few
// magnitudes around the peak is searched, in small steps, towards the higher neighbour.

// Value at t of the polynomial of degree n - 1 through the n points (x[i], y[i]),
// evaluated in Lagrange form.
double InterpolateAt(const double* x, const double* y, int n, double t);

// Position of the polynomial's largest value between the middle point and its higher
// neighbour (the lower neighbour's side when they are equal), on a grid of `step`.
double RefinePeak(const double* x, const double* y, int n, double step);
