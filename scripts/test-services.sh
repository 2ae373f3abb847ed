#!/usr/bin/env bash
# Sourced by test.sh: starts and stops the services the tests need.

start_test_services() {
  :
}

stop_test_services() {
  :
}
