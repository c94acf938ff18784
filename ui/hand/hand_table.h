// The tables of the window "The hand you hold": the tricks of your side by strain, the
// contracts from one to seven of each strain with how often they make, and the
// contracts ticked there with their expected score and gain against the one below.
#pragma once

#include <QTableWidget>
#include <vector>

#include "simulation/partnership_tricks.h"
#include "ui/hand/hand_texts.h"

namespace kestro::ui {

// Rows 13 tricks down to 0 and the mean; a column a strain (notrump first): the share of
// the deals.
void FillTrickTable(QTableWidget& table, const simulation::PartnershipTricks& tricks, const HandTexts& texts);

// Rows the levels 1 to 7, a column a strain: how often the contract makes with its 95%
// interval; each cell can be ticked, and keeps its tick when filled again.
void FillContractTable(QTableWidget& table, const simulation::PartnershipTricks& tricks, const HandTexts& texts);

// The contracts ticked in the contract table, in its order: level and denomination.
std::vector<std::pair<int, int>> TickedContracts(const QTableWidget& contracts);

// A row a ticked contract: how often it makes, its expected score, the contract below
// and the gain per board of bidding it at IMPs and at matchpoints, at the vulnerability.
void FillTickedTable(QTableWidget& table, const simulation::PartnershipTricks& tricks,
                     const std::vector<std::pair<int, int>>& ticked, bool vulnerable, const HandTexts& texts);

// "4♠", "3NT".
QString ContractName(int level, int denomination, const HandTexts& texts);

}  // namespace kestro::ui
