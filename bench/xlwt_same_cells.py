#!/usr/bin/python3
"""Writes the cells of bench_excel with xlwt and prints the seconds it took (cells + save).

Usage: xlwt_same_cells.py ROWS OUT.xls
"""
import sys
import time

import xlwt


def main():
    rows = int(sys.argv[1])
    out = sys.argv[2]
    start = time.perf_counter()
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    head = xlwt.easyxf("font: name 굴림, bold on, height 180; align: horiz center, vert center")
    plain = xlwt.easyxf("font: name 굴림, height 180")
    money = xlwt.easyxf("font: name 굴림, height 180", num_format_str="#,##0;[Red]-#,##0")
    titles = ["코드", "거래처", "금액", "메모", "단가", "비율", "지역", "운임", "비고"]
    for c, t in enumerate(titles):
        sheet.write(0, c, t, head)
    for i in range(rows):
        r = i + 1
        sheet.write(r, 0, "%04d" % (i % 400), plain)
        sheet.write(r, 1, "거래처-%d 화물운송" % i, plain)
        sheet.write(r, 2, i * 1000.0 - 7, money)
        sheet.write(r, 3, "%d행 메모" % i, plain)
        sheet.write(r, 4, i / 8.0 - 3000, money)
        sheet.write(r, 5, i * 1.01, plain)
        sheet.write(r, 6, "경기도 %d구" % (i % 31), plain)
        sheet.write(r, 7, (i % 1000) * 150.0, money)
        sheet.write(r, 8, "비고 %d" % i, plain)
    book.save(out)
    print("%.6f" % (time.perf_counter() - start))


if __name__ == "__main__":
    main()
