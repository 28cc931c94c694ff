// Writes one line per day from 1900-01-01 to 2100-12-31:
//   yyyy-mm-dd <lunar year> <lunar month> <lunar day> <1 for a leap month, else 0>
// as the lunar-javascript package computes the published Chinese calendar.
//   node make_reference.cjs OUTPUT_FILE
const fs = require("fs");
const { Solar } = require("lunar-javascript");

const lines = [];
const day = new Date(Date.UTC(1900, 0, 1));
const end = Date.UTC(2100, 11, 31);
for (; day.getTime() <= end; day.setUTCDate(day.getUTCDate() + 1)) {
    const y = day.getUTCFullYear(), m = day.getUTCMonth() + 1, d = day.getUTCDate();
    const lunar = Solar.fromYmd(y, m, d).getLunar();
    const month = lunar.getMonth();
    const iso = `${y}-${String(m).padStart(2, "0")}-${String(d).padStart(2, "0")}`;
    lines.push(`${iso} ${lunar.getYear()} ${Math.abs(month)} ${lunar.getDay()} ${month < 0 ? 1 : 0}`);
}
fs.writeFileSync(process.argv[2], lines.join("\n") + "\n");
