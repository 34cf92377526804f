// The exceptions the engine raises. Each carries its message text; the automation
// boundary turns them into failure status codes with the text as the description.
#pragma once

#include <stdexcept>
#include <string>

namespace kiv {

class KivException : public std::runtime_error {
 public:
  explicit KivException(const std::string& message) : std::runtime_error(message) {}
};

// Chart and series errors.
class ChartException : public KivException {
 public:
  using KivException::KivException;
};

// Axis settings.
class AxisException : public ChartException {
 public:
  using ChartException::ChartException;
};

// Legend settings.
class LegendException : public ChartException {
 public:
  using ChartException::ChartException;
};

// The database chart.
class DBChartException : public ChartException {
 public:
  using ChartException::ChartException;
};

// Replaces each "%s" or "%d" in a message template, in order, by the given texts.
std::string FormatMessage(const std::string& templ, std::initializer_list<std::string> args);

}  // namespace kiv
